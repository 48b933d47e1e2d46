#pragma once
// The band report engine in one include: define a Report (reportenginemodel.h)
// over RowSources (reportenginesource.h), lay it out with layoutReport()
// (reportenginelayout.h), then write it as PDF, print it, render it as images
// (reportenginerender.h) or show it in a preview (reportenginepreview.h).

#include "output/reportenginelayout.h"
#include "output/reportenginemodel.h"
#include "output/reportenginepreview.h"
#include "output/reportenginerender.h"
#include "output/reportenginesource.h"
#include "output/reportenginetext.h"
