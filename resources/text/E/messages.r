# Texts of the shared alert and the option sub-dialogs, in English.

# The error list: item n is shown by the alert of the hub. Items with "%s" take one text
# (a number or a name) in its place; "%%" shows a percent sign.
strings 400 "Messages" {
    ""                                                                          # 1 (not used)
    "Wendrix could not open its window or its folders and will quit."          # 2
    "The operation could not be completed: the file could not be written, or the scanner could not start."  # 3
    "This system does not offer a service that Wendrix needs. Wendrix will quit."  # 4
    "This version of the system is too old for Wendrix. Wendrix will quit."     # 5
    "The scanner could not be opened. Check that it is connected and switched on."  # 6
    "Pages scanned so far: %s. Scan another page?"                              # 7
    "The scanned pages that have not been saved will be discarded. Continue?"   # 8
    "Go back? The page layout will be discarded."                               # 9
    "Forget the chosen application?"                                            # 10
    ""                                                                          # 11 (not used)
    "Enter a scale from 25 to 400 percent."                                     # 12
    "You may not save files in this folder. Choose another folder."             # 13
    "A file name cannot contain a colon, a slash or a backslash."               # 14
    "The file name is too long. Use at most 20 characters."                     # 15
    "Enter a file name."                                                        # 16
    "No application is chosen to receive the scanned files. Choose one now."      # 17
    "No OCR application is chosen. Choose one now."                             # 18
    "Enter a width from 2.54 to 21.6 cm."                                       # 19
    "Enter a height from 2.54 to 29.7 cm."                                      # 20
    "Enter a width from 1 to 8.5 inches."                                       # 21
    "Enter a height from 1 to 11.69 inches."                                    # 22
    "A value is outside the limits for inches, so the unit stays centimetres."  # 23
    "A value is outside the limits for centimetres, so the unit stays inches."  # 24
    "This function already has a scanner button."                               # 25
    "No printer is set up. Add one in the printer settings of your desktop. To print PDF files into a folder, start Wendrix with WX_PRINT_FOLDER=folder."  # 26
    "Some scanned pages are still in the preview. Open the preview to save them?"  # 27
    "The image would be 4096 pixels wide or more. Choose a lower resolution or a smaller area."  # 28
    "Wendrix cannot read or save its settings file. Changes to the settings will not be kept."  # 29
    "This file name cannot be used. It must not start with a period or be only spaces."  # 30
    "Add the scanned pages to \"%s\"?"                                          # 31
    "Choose the PDF file to add the pages to."                                  # 32
    "The PDF file could not be opened."                                         # 33
    "No printer is set up. Add one in the printer settings of your desktop. To print PDF files into a folder, start Wendrix with WX_PRINT_FOLDER=folder."  # 34
    "The PDF file cannot be changed. It may be protected or damaged."           # 35
    "Scan this half again? The scanned half will be discarded."                 # 36
    "The image is too large. Choose a smaller area or a lower resolution."      # 37
    "Images with 16 bits per colour are not supported. Choose 8 bits in the scanner settings."  # 38
    "There is not enough memory to join the two halves."                        # 39
    "You may not write in this folder. Choose another folder for temporary files."  # 40
    "Pages scanned so far: %s. Press the scanner button to scan another page, or click Finish."  # 41
    "This scanner button does not answer the open message."                     # 42
    "Close and discard the pages that have not been saved?"                     # 43
    "Close and discard the pages that have not been filed?"                     # 44
    "Close and discard the scanned pages that have not been sent on?"           # 45
    "Close and discard the pages that have not been mailed?"                    # 46
    "The file could not be copied because the disk is full."                    # 47
    "There is not enough free disk space for this scan."                        # 48
    "The page is too large for a PDF file. Choose a smaller area or a lower resolution."  # 49
    "No scanner is chosen. Click Settings and choose your scanner."                 # 50
    # scanner devices
    "The scanner sent no image. Check that the document is in place and the scanner is ready, then scan again."  # 51
    ""                                                                          # 52 (not used)
    ""                                                                          # 53 (not used)
    # button events and instances
    "Wendrix is busy with another function, so the scanner button cannot start one now. Push it again when that function has ended."  # 54
    ""                                                                          # 55 (not used)
    # windows and input
    ""                                                                          # 56 (not used)
    ""                                                                          # 57 (not used)
    # desktop folders, entries and openers
    "The help could not be opened in a web browser. Open this page by hand: %s" # 58
    "No file manager could show this item. Open it by hand: %s"                 # 59
    "The files were written to the folder %s, but %s takes no attachments. Attach them to a message by hand."  # 60
    # printing and languages
    "The print service does not answer, so no printer can be reached. Wait a moment or restart the print service (CUPS), then try again."  # 61
    "The print service is not running, so no printer can be reached. Start the print service (CUPS) and try again."  # 62
    "The connection was lost while printing, so the page was not printed. Print it again."  # 63
    # preferences and signals
    "Wendrix's settings file was damaged, so the factory settings are used. The damaged file was kept as %s" # 64
    ""                                                                          # 65 (not used)
    ""                                                                          # 66 (not used)
    # disk and damaged files
    "The disk that holds the folder \"%s\" is full. The page needs up to %s MB: free some space or choose another folder." # 67
    "You may not write in the folder \"%s\". Choose another folder."            # 68
    "The disk that holds the folder \"%s\" is read-only. Choose a folder on another disk." # 69
    "The folder to save in is no longer there. Choose another folder."          # 70
    # printing, continued
    "The connection was lost while printing and the print service does not answer. Wait a moment or restart the print service (CUPS), then print again."  # 71
    "The connection was lost while printing and the print service is not running. Start the print service (CUPS) and print again."  # 72
}

# Texts around the document size and the choosers.
strings 10000 "Sizes and prompts" {
    "Custom"                                    # 1: popup text before the size
    " cm"                                       # 2
    " in"                                       # 3
    "%"                                         # 4: after a custom scale
    "Choose a folder."                          # 5
    "Choose an application."                    # 6
    "Choose a PDF file to add the pages to."    # 7
}

# Texts of the font sub-dialog.
strings 1200 "Font" {
    "Choose the colour of the text."            # 1: prompt of the colour picker
}

# Why the scanner stopped a scan.
strings 410 "Scanner faults" {
    "Paper is jammed in the scanner. Remove the jammed sheet, then scan again."  # 1: a jam
    "The scanner's cover is open. Close it, then scan again."  # 2: an open cover
    "There is no document in the feeder. Load the pages, then scan again."  # 3: an empty feeder
    "The scanner reported an error and stopped. Check that it is connected and switched on, then scan again."  # 4: any other fault of the scanner
    "The scanner stopped answering: nothing came from it for %s seconds. Check that it is connected and switched on, then scan again."  # 5: no data for the limit
    "Page %s was not scanned. %s"  # 6: the page a fault stopped, then the fault's text
}

# Folders and settings the program cannot use, and why (items 6 to 10 fill the second "%s").
strings 420 "Folders and settings" {
    "Wendrix cannot use the folder \"%s\" for the scanned pictures: %s. Copy and Print work; to save files, choose another folder in the function's dialog."  # 1: the pictures folder, why
    "Wendrix cannot keep its settings in the folder \"%s\": %s. The settings are used until Wendrix quits, and not kept."  # 2: the preferences folder, why
    "Something other than a settings file stands at \"%s\". Wendrix leaves it as it is; the settings are used until Wendrix quits, and not kept."  # 3: what stands at the preferences path
    "Some settings in Wendrix's settings file were out of range and are back at their factory values."  # 4: fields reset as the settings loaded
    "Wendrix cannot start: it has no private folder for its running instance. The folder \"%s\" cannot be used: %s."  # 5: the runtime folder, why
    "it is read-only"  # 6: why: read-only
    "you may not write in it"  # 7: why: not allowed
    "it is not a folder"  # 8: why: not a folder
    "it belongs to another user"  # 9: why: another user's
    "it is a link"  # 10: why: a link
    "Wendrix's settings file was too long: its settings were read, and the whole file kept as \"%s\"."  # 11: a longer preferences file, where it was kept
    "Wendrix cannot save its settings file, so changes to the settings will not be kept."  # 12: a settings file that was read or made but cannot be saved
    "Another Wendrix run is using the temporary folder \"%s\", so this run keeps its scanned pages in \"%s\" until it quits."  # 13: the temporary folder another run holds, the one this run took
}
