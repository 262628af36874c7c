// PictureLibrary: being written.
