#pragma once

namespace platform {

// The desktop's own style, except that the overflow arrow every menu bar
// makes at once (and shows only when its menus do not fit) is loaded the
// first time it is drawn: loading it means reading the image plugins, and
// start-up would wait for them.
void InstallStyle();

}  // namespace platform
