// StyledText: being written.
