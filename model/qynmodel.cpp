// Model library: filled in by its own change.
