# The dialog builder lives in the toolkit layer, below the dialogs that use it.
target_link_libraries(test_${topic} PRIVATE vstgui testsupportgui)
