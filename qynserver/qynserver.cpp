// Server client library: filled in by its own change.
