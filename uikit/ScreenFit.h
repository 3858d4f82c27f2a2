#pragma once

class QWidget;

namespace porukano {

// Brings a top-level window whose geometry came from a stored value back
// onto the screen it is shown on: no larger than that screen's available
// area, and inside it. A remembered size is data like any other: a window
// of 100000 × 100000 pixels would take gigabytes and be saved back as it is.
void fitOnScreen(QWidget &window);

} // namespace porukano
