// ViewController: being written.
