// Server logic lives beside this file.
