// UtilityFunctions: being written.
