// Symbols: being written.
