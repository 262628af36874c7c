// ImagePreviewViewController: being written.
