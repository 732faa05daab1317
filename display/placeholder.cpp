// Display logic lives beside this file.
