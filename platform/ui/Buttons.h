#pragma once
#include <QPushButton>

class QWidget;

namespace platform {

// The OK kind of button: "OK" beside a green check mark, the default button.
QPushButton* MakeOKButton(QWidget* parent);

}  // namespace platform
