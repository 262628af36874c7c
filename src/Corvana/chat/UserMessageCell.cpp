// UserMessageCell: being written.
