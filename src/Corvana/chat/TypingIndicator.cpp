// TypingIndicator: being written.
