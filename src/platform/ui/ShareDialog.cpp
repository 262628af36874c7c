// ShareDialog: being written.
