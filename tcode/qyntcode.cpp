// Timecode library: filled in by its own change.
