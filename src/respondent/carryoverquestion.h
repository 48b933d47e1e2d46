#pragma once
// The question asked when a year is started for a respondent who has rows
// of Tables 3, 6 and 7 in the previous year: take them over or not, and
// with or without their values. Both questions default to No.

#include "report/carryover.h"

CarryoverMode askCarryover(int year, const CarryoverOffer& offer);
