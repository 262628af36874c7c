// AlertController: being written.
