// How the settings store's messages reach the operator: the dialog service's standard message
// page over the main window (at the pointer before one exists).
#pragma once
#include <string>

void ShowStoreMessage(const std::string& text);
