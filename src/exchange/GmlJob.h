/** @file GmlJob.h  What the GML import jobs share: the XML library, the selection's files and the refusal. */
#pragma once

#include <string>
#include <vector>

#include "exchange/GmlFile.h"
#include "exchange/ImportFiles.h"
#include "exchange/ImportJob.h"

class GmlJob : public ImportJob {
 protected:
  explicit GmlJob(std::vector<std::string> paths) : m_paths(std::move(paths)) {}
  /// Looks the library up and lists the selection's files (zip members by ".xml"); false, with the missing
  /// library's or the refused file's message, when that fails.
  bool start(MainCanvas& mc);
  /// Shows the refusal until dismissed; false, to end the job.
  bool refuse(MainCanvas& mc, const J_String& msg);

  std::vector<std::string> m_paths;
  XmlLib m_lib;
  ImportFiles m_files;
};
