// Toast: being written.
