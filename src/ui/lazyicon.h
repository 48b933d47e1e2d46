#pragma once
// An icon made only when it is first drawn or measured: a button on a page
// that is not shown at start-up does not look up its theme icon at
// start-up.

#include <QIcon>
#include <functional>

// The icon that make() returns, made on first use and kept.
QIcon lazyIcon(std::function<QIcon()> make);
