// AssistantMessageCell: being written.
