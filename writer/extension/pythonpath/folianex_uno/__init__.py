"""The Writer side of the extension: the document through UNO, the commands, the dialogs."""
