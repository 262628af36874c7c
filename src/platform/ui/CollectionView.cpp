// CollectionView: being written.
