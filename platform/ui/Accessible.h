#pragma once

// What screen readers learn of our own widgets: labels, panels and bevels.
namespace platform {

class TCustomLabel;
class TPanel;

// Each of these widgets installs it as it is made; a bevel is a separator.
void InstallAccessible();

// A label reads as its caption; a label given a name of its own (a counter)
// reads as that name with the caption as its value. Tells screen readers
// that the caption changed.
void NotifyCaptionChanged(TCustomLabel* label);
// A panel with a caption (a tile) is a button named by its caption that can
// be pressed; one without is a plain pane. Tells screen readers that the
// caption changed.
void NotifyCaptionChanged(TPanel* panel);

}  // namespace platform
