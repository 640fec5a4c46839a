// Debian's Xerces-C is built to fetch http:// and ftp:// entities through
// libcurl, which brings gnutls, Kerberos, LDAP and some twenty more
// libraries into every program that links the shared library: three
// quarters of dtarvinod's mappings, copied by every fork. The programs link
// the static archive instead, and this accessor takes the place of the curl
// one there, so the archive's curl objects, and libcurl with them, are
// never linked. No message, configuration or import file of the system
// names a network entity; one that did is refused as an unsupported
// protocol, as a Xerces built without a network accessor refuses it.
#include <xercesc/util/NetAccessors/Curl/CurlNetAccessor.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN

const XMLCh CurlNetAccessor::fgMyName[] = {chLatin_N, chLatin_o, chLatin_N,
                                           chLatin_e, chLatin_t, chNull};
int CurlNetAccessor::fgCurlInitCount = 0;

CurlNetAccessor::CurlNetAccessor() {}
CurlNetAccessor::~CurlNetAccessor() {}

BinInputStream* CurlNetAccessor::makeNew(const XMLURL& urlSource,
                                         const XMLNetHTTPInfo*) {
  ThrowXMLwithMemMgr(MalformedURLException,
                     XMLExcepts::URL_UnsupportedProto1,
                     urlSource.getMemoryManager());
}

void CurlNetAccessor::initCurl() {}
void CurlNetAccessor::cleanupCurl() {}

XERCES_CPP_NAMESPACE_END
