// Placeholder: tests added with the work in progress.
