// NavigationBar: being written.
