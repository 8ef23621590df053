#pragma once

// The converter library's exports, which the field program binds by name. Paths are zero-terminated wide texts that the
// caller owns. Each conversion hands back the files that it wrote and its messages as null-terminated arrays (null when
// empty), which stay the library's until the caller passes both to cvqwfFreeAfterFileConvert. Either out-pointer, and
// the callback, may be null.

#include <cstddef>

#define CVQWF_EXPORT __attribute__((visibility("default")))

extern "C" {

/// Progress of a conversion: stage 1 reading the job file, 2 scanning its records, 3 writing, 0 the final report; a
/// percent from 0 to 100; and a line that says what is done, valid only during the call. False cancels.
typedef bool (*ConvertProgressCallback)(int stage, int percent, wchar_t** text);

/// The kind of file by its extension and content: 1 job file, 2 exchange-XML job, 5 RINEX, 6 older job file, 7 RAW,
/// 8 post-processing file, 11 road XML, 0 none.
CVQWF_EXPORT int cvqwfGetFileType(const wchar_t* path);
/// The release that wrote a job file, such as 570, or 0 when it is no job file of a known release.
CVQWF_EXPORT int cvqwfGetSurveyFileVersion(const wchar_t* path);
/// A job file to exchange XML with a road file for each line, alignment and road, or exchange XML to a new job file.
CVQWF_EXPORT bool cvqwfConvertFiles(const wchar_t* inputPath, const wchar_t* outputPath, wchar_t*** writtenFiles,
                                    wchar_t*** messages, ConvertProgressCallback progress);
/// As cvqwfConvertFiles, but without the road files of the job's lines.
CVQWF_EXPORT bool cvqwfConvertFilesWithoutLinework(const wchar_t* inputPath, const wchar_t* outputPath,
                                                   wchar_t*** writtenFiles, wchar_t*** messages,
                                                   ConvertProgressCallback progress);
/// Takes whole records of a job, laid out as in a job file after its header; the bytes are the library's and valid only
/// during the call. False stops the reading.
typedef bool (*ReceiveRecordsCallback)(const unsigned char* records, size_t size, void* context);

/// Exchange XML to the records of a new job, as cvqwfConvertFiles would write them, handed to `receive` a block at a
/// time rather than written to a file: for a program that takes them into a job of its own. Free the messages with
/// cvqwfFreeAfterFileConvert.
CVQWF_EXPORT bool cvqwfReadExchangeJob(const wchar_t* inputPath, ReceiveRecordsCallback receive, void* context,
                                       wchar_t*** messages, ConvertProgressCallback progress);
/// Kept for callers that bind it: it converts nothing and is always false.
CVQWF_EXPORT bool cvqwfConvertSurveyToJobRawFiles();
/// A job file to a RAW text data file. With `featureRecords` set, a point's feature codes go on FC lines after its
/// description; otherwise the codes are the point line's comment and the description follows as a comment line.
CVQWF_EXPORT bool cvqwfConvertSurveyToRawFile(const wchar_t* inputPath, const wchar_t* outputPath, bool featureRecords,
                                              wchar_t*** writtenFiles, wchar_t*** messages,
                                              ConvertProgressCallback progress);
/// Frees what one conversion handed back; either may be null.
CVQWF_EXPORT void cvqwfFreeAfterFileConvert(wchar_t** writtenFiles, wchar_t** messages);
}
