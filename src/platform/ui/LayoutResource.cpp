// LayoutResource: being written.
