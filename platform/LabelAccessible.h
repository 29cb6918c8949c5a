#pragma once

namespace platform {

class TCustomLabel;

// Screen readers read a label by its caption. A label given a name of its
// own (a counter) reads as that name with the caption as its value.
void InstallLabelAccessible();
// Tells screen readers that the caption changed.
void NotifyCaptionChanged(TCustomLabel* label);

}  // namespace platform
