// NavigationController: being written.
