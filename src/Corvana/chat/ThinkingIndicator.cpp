// ThinkingIndicator: being written.
