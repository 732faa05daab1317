// A test aid for end-to-end runs without a keyboard: when the environment variable
// QY_TEST_KEYS holds key names separated by commas ("F4,Alt+F5"), each key is pressed and
// released in the window, in one go, two seconds after start-up. Unset, nothing happens.
#pragma once
class QWidget;

void SendTestKeys(QWidget* window);
