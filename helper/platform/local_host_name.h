#pragma once
// The name under which devices on the local network reach this computer: the multicast-DNS name
// (the host's first name label and ".local"), the name the server's certificate is made for.

#include <string>

// "<label>.local" when the host name's first label is a valid DNS label (letters, digits and
// inner hyphens, at most 63), else "localhost". Only such characters are ever returned, so the
// name is safe inside an openssl subject or extension text.
std::string localNetworkHostName();

// The same rule applied to a given host name.
std::string localNetworkHostNameFor(const std::string& hostName);
