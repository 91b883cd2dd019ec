#pragma once

#include <QString>

// The tray program's figures that need an X server with a tray (ledeboard-bench-show runs them
// under xvfb-run, with jwm as the tray host). Each prints its values on one line and returns
// the process's exit code.
namespace bench {

// The popover's showings in a fresh tray application on the library at `databasePath`, as the
// tray program makes it (nothing of QML until the first showing): from the call a click on the
// icon makes (AppDelegate::togglePopover) to the first frame swapped, and the processor time all
// threads spent meanwhile, "wall cpu" for each: first the showing after launch, then `later`
// more, each after closing it.
int measureShows(const QString &databasePath, int later);

// The resident memory (VmRSS) of the tray program `program` started on the sample library:
// with only its icon shown, with the popover shown once, and after the popover was closed for
// longer than it is kept.
int measureMemory(const QString &program);

} // namespace bench
