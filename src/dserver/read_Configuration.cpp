#include <iostream>
#include <string>

#include "dserver/ServerConfig.h"

ServerConfig config;

int read_Configuration(const std::string& fileName) {
  config = ServerConfig();
  int result = config.ParseServerConfig(fileName);
  if (result == kConfigRefused) return result;
  if (result != 0) {
    std::cout << "Config File Parsing Error !! " << std::endl;
    return result;
  }
  if (config.MAX_DOCUMENT_LIST_SIZE == 0) config.MAX_DOCUMENT_LIST_SIZE = 1000;
  if (config.MAX_RESULT_SIZE < 1) config.MAX_RESULT_SIZE = 1000;
  if (config.MAX_SORTING_SIZE < 1) config.MAX_SORTING_SIZE = 100000;
  if (config.CreatePidPath("tarvinod") != 0) {
    std::cout << "Create Pid Path Error !! " << std::endl;
  }
  result = config.CreateLogPath("tarvinod");
  if (result != 0) std::cout << "Create Log Path Error !! " << std::endl;
  return result;
}

void print_configuration() {
  const std::string twice(53, '=');
  const std::string rule(53, '-');
  std::ostream& out = std::cout;
  out << twice << '\n' << twice << '\n';
  out << "<Server> \n" << rule << '\n';
  out << "SERVER_TYPE \t: " << (config.TYPE != 0 ? "DTARVINO" : "TARVINO") << '\n';
  out << "IP_ADDRRESS \t: " << config.IP_ADDRESS << '\n';
  out << "PORT \t\t: " << config.PORT << '\n';
  out << "NO_OF_CHILD \t: " << config.NO_OF_CHILD << '\n';
  out << "TARVINO_ROOT \t:" << config.TARVINO_ROOT << '\n';
  out << "\n<Database> \n" << rule << '\n';
  out << "DIRECTORY \t: " << config.DIRECTORY << '\n';
  out << "NAME \t\t: " << config.NAME << '\n';
  out << "DESCRIPTION \t: " << config.DESCRIPTION << '\n';
  out << "\n<ResultSet> \n" << rule << '\n';
  out << "MAX_RESULT_SIZE : " << config.MAX_RESULT_SIZE << '\n';
  out << "REUSE \t\t: " << (config.REUSE ? "TRUE" : "FALSE") << '\n';
  out << "\n<AccessList> \n" << rule << '\n';
  for (const AccessRight& entry : config.ACCESSLIST) {
    out << "IP \t\t: " << entry.address << '\n';
  }
  out << rule << '\n';
  out << "\n<Retrieve> \n" << rule << '\n';
  out << "MAX_SORTING_SIZE \t: " << config.MAX_SORTING_SIZE << '\n';
  out << "MAX_DOCUMENT_LIST_SIZE \t: " << config.MAX_DOCUMENT_LIST_SIZE << '\n';
  out << rule << std::endl;
}
