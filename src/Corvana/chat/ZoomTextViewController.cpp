// ZoomTextViewController: being written.
