#pragma once
// Path, file and folder functions of the engine, in one include: names and
// separators, sixteen-byte identifiers as text, file access and folders.
#include "engine/util/file_access.h"
#include "engine/util/folders.h"
#include "engine/util/hex_id.h"
#include "engine/util/path_names.h"
