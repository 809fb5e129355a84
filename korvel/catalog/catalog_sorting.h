// Orders of the catalogue arrays.
#pragma once

#include <string>
#include <vector>

#include "korvel/catalog/catalog_records.h"

// Sorts the dance items by category (+428) ascending and each category's run
// by content number (+8) ascending: an exchange sort by category over the
// whole array, then the same sort by number inside every run of one category.
void SortDanceItems(std::vector<DanceItemRecord>& items);

// Sorts names ascending without regard to ASCII letter case, a two-byte CP932
// character compared as its two bytes; equal names keep their order.
void SortNamesNoCase(std::vector<std::string>& names);
