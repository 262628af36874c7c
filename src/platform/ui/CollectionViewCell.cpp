// CollectionViewCell: being written.
