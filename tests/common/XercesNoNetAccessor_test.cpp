// The programs link Xerces without its curl accessor: a network entity is
// refused without a connection, and libcurl is not in the process at all.
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <fstream>
#include <string>

#include "common/TarvinoDomParser.h"

namespace {

TEST(XercesNoNetAccessor, NetworkEntitiesAreRefusedAndCurlIsNotLoaded) {
  TarvinoDomParser platform;  // keeps the platform up
  xercesc::XMLNetAccessor* accessor = xercesc::XMLPlatformUtils::fgNetAccessor;
  ASSERT_NE(accessor, nullptr);
  for (const char* url : {"http://127.0.0.1:9/a.dtd", "ftp://127.0.0.1:9/a"}) {
    SCOPED_TRACE(url);
    XMLCh* wide = xercesc::XMLString::transcode(url);
    xercesc::XMLURL parsed(wide);
    xercesc::XMLString::release(&wide);
    EXPECT_THROW(accessor->makeNew(parsed), xercesc::MalformedURLException);
  }
  std::ifstream maps("/proc/self/maps");
  std::string text((std::istreambuf_iterator<char>(maps)), {});
  EXPECT_EQ(text.find("libcurl"), std::string::npos);
  EXPECT_EQ(text.find("libxerces"), std::string::npos);
}

}  // namespace
