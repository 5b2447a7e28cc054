"""Folianex's citations in a word processor document, without the word processor.

The extension's UNO part reads bookmarks, custom properties and texts from the document and hands
them here; everything it then writes (citation texts, bookmark names, properties, the
bibliography) is decided here, so that it can be tested without an office suite.
"""
