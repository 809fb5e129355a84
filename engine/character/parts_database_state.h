#pragma once
// Build-time state of the parts database shared by the lookups and the build:
// the next free user number of each category and the overflow flag.

// The next free user part number (700..999) of a category 0..32; categories
// outside give a scratch value that is never read.
int& NextUserPartNumber(int category);
// Starts every category at 700 again.
void ResetUserPartNumbers();
void SetUserPartsOverflow(bool overflow);
