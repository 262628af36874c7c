// PhotoPicker: being written.
