// Makes NAME the user's default printer the way the platform's control
// panel does: the registry value "Device" = "NAME,winspool,PORT".
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 1;
    std::string device = std::string(argv[1]) + ",winspool,Ne00:";
    LONG r = RegSetValueExA(key, "Device", 0, REG_SZ, reinterpret_cast<const BYTE *>(device.c_str()),
                            device.size() + 1);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? 0 : 1;
}
