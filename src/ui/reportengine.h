#pragma once
// The band report engine in one include: define a Report (reportenginemodel.h)
// over RowSources (reportenginesource.h), lay it out with layoutReport()
// (reportenginelayout.h), then write it as PDF, print it, render it as images
// (reportenginerender.h) or show it in a preview (reportenginepreview.h).

#include "report/reportenginelayout.h"
#include "report/reportenginemodel.h"
#include "report/reportenginerender.h"
#include "report/reportenginesource.h"
#include "report/reportenginetext.h"
#include "ui/reportenginepreview.h"
