// The display frame: filled in by its own change.
