#pragma once
// Choosing a font family among those the machine has.

#include <QString>
#include <initializer_list>

// The first of the candidates that is installed (compared without regard to
// case), or an empty string when none is. Needs a QGuiApplication.
QString firstInstalledFamily(std::initializer_list<const char*> candidates);
