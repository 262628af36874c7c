// SegmentedControl: being written.
