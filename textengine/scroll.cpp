// Placeholder: filled in by the display/selection work in progress.
