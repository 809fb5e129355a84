#pragma once
// A lower layer that reaches up: the check must report this include.
#include "high/high.h"
