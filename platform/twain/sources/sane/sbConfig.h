// The SANE bridge's own configuration folder: it enables the SANE test device (so a machine
// without a scanner still has one) and names the product each device reports.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The folder: $WX_SANE_CONFIG (tests), else wendrix/sane in the configuration home
// (toolbox/ConfigHome.h: below $WENDRIX_ROOT when it is set).
std::string sbConfigFolder();

// Writes the folder's dll.conf (every backend of the folders SANE reads after it, their
// dll.conf and dll.d entries, and the test backend) and the files that are missing (the test
// device's settings, the product-name table). Answers the SANE_CONFIG_DIR the programs that
// run SANE are given: the folder first, then what was there (or, when nothing was, SANE's own
// folders through a trailing ':'). This process's environment stays as it is, as other threads
// read it.
std::string sbPrepareSaneConfig();

// Writes the product-name table when the folder has none: the folder can change while SANE
// keeps the configuration it started with.
void sbPrepareProductNames();

// The SANE source a device scans documents from ("device documents=source" lines in
// sources.conf), or "" when none is configured: a reflective light path selects it.
std::string sbDocumentSource(const std::string& device);

// The "device=name" lines of sources.conf, in their order.
std::vector<std::pair<std::string, std::string>> sbNamedDevices();

// Adds a "device=name" line to sources.conf, so the device keeps its name at the next start;
// where the folder cannot be written the name is made again the same way.
void sbRememberProductName(const std::string& device, const std::string& name);
