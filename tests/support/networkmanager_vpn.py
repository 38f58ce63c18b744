'''NetworkManager with VPN connections that a test moves through their states

Builds on dbusmock's networkmanager template. ActivateConnection creates an active VPN connection
in the state "prepare" and leaves it there; the test then drives it with the mock methods
SetVpnState(path, state, reason), SetVpnAddress(path, address) and DropVpn(path, reason).
DeactivateConnection ends the connection as NetworkManager does (VPN state 7, reason 2,
the active connection object removed).
'''

# pylint: disable=wildcard-import,unused-wildcard-import,invalid-name
from dbusmock.templates.networkmanager import *  # noqa: F401,F403
from dbusmock.templates import networkmanager as nm

import dbus
import dbusmock
from dbusmock import MOCK_IFACE

VPN_IFACE = 'org.freedesktop.NetworkManager.VPN.Connection'
IP4_IFACE = 'org.freedesktop.NetworkManager.IP4Config'
ACTIVE_PREFIX = '/org/freedesktop/NetworkManager/ActiveConnection/'
IP4_PREFIX = '/org/freedesktop/NetworkManager/IP4Config/'

# Paths are never reused, as with the real service.
counter = {'active': 0, 'ip4': 0}


def active_state(vpn_state):
    '''Active connection state for a VPN state.'''
    if vpn_state == 5:
        return nm.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_ACTIVATED
    if vpn_state >= 6:
        return nm.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_DEACTIVATED
    return nm.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_ACTIVATING


def activate_vpn(manager, connection):
    '''ActivateConnection: a new active VPN connection, state "prepare" not yet announced.'''
    path = ACTIVE_PREFIX + str(counter['active'])
    counter['active'] += 1
    settings = dbusmock.get_object(connection).settings['connection']
    manager.AddObject(path, nm.ACTIVE_CONNECTION_IFACE, {
        'Devices': dbus.Array([], signature='o'),
        'Default': False,
        'Default6': False,
        'Type': settings.get('type', 'vpn'),
        'Vpn': True,
        'Connection': dbus.ObjectPath(connection),
        'SpecificObject': dbus.ObjectPath('/'),
        'Master': dbus.ObjectPath('/'),
        'Uuid': settings.get('uuid', ''),
        'Id': settings.get('id', ''),
        'State': dbus.UInt32(nm.NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_ACTIVATING),
        'Ip4Config': dbus.ObjectPath('/'),
    }, [])
    dbusmock.get_object(path).AddProperties(VPN_IFACE, {'VpnState': dbus.UInt32(0), 'Banner': ''})
    active = manager.Get(nm.MANAGER_IFACE, 'ActiveConnections')
    active.append(dbus.ObjectPath(path))
    manager.SetProperty(nm.MANAGER_OBJ, nm.MANAGER_IFACE, 'ActiveConnections', active)
    return dbus.ObjectPath(path)


def remove_active(path):
    '''Takes the active connection off the bus.'''
    manager = dbusmock.get_object(nm.MANAGER_OBJ)
    active = manager.Get(nm.MANAGER_IFACE, 'ActiveConnections')
    if path in active:
        active.remove(dbus.ObjectPath(path))
        manager.SetProperty(nm.MANAGER_OBJ, nm.MANAGER_IFACE, 'ActiveConnections', active)
    manager.object_manager_emit_removed(path)
    manager.RemoveObject(path)


def emit_vpn_state(path, state, reason):
    obj = dbusmock.get_object(path)
    obj.Set(VPN_IFACE, 'VpnState', dbus.UInt32(state))
    obj.Set(nm.ACTIVE_CONNECTION_IFACE, 'State', dbus.UInt32(active_state(state)))
    obj.EmitSignal(VPN_IFACE, 'VpnStateChanged', 'uu', [dbus.UInt32(state), dbus.UInt32(reason)])
    obj.EmitSignal(nm.ACTIVE_CONNECTION_IFACE, 'StateChanged', 'uu',
                   [dbus.UInt32(active_state(state)), dbus.UInt32(reason)])


def deactivate_vpn(_manager, path):
    '''DeactivateConnection: the user's disconnection.'''
    if str(path) in dbusmock.get_objects():
        emit_vpn_state(str(path), 7, 2)
        remove_active(str(path))


def load(mock, parameters):
    nm.load(mock, parameters)
    manager = dbusmock.get_object(nm.MANAGER_OBJ)
    manager.activate_vpn = activate_vpn
    manager.deactivate_vpn = deactivate_vpn
    manager.AddMethod(nm.MANAGER_IFACE, 'ActivateConnection', 'ooo', 'o',
                      'ret = self.activate_vpn(self, args[0])')
    manager.AddMethod(nm.MANAGER_IFACE, 'DeactivateConnection', 'o', '',
                      'self.deactivate_vpn(self, args[0])')


@dbus.service.method(MOCK_IFACE, in_signature='suu', out_signature='')
def SetVpnState(_self, path, state, reason):
    '''Moves the active VPN connection at path to state, for reason.'''
    emit_vpn_state(path, state, reason)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def SetVpnAddress(self, path, address):
    '''Gives the active connection at path an IPv4 configuration with address.'''
    ip4 = IP4_PREFIX + str(counter['ip4'])
    counter['ip4'] += 1
    self.AddObject(ip4, IP4_IFACE, {
        'AddressData': dbus.Array([{'address': dbus.String(address, variant_level=1),
                                    'prefix': dbus.UInt32(32, variant_level=1)}],
                                  signature='a{sv}'),
    }, [])
    dbusmock.get_object(path).Set(nm.ACTIVE_CONNECTION_IFACE, 'Ip4Config', dbus.ObjectPath(ip4))


@dbus.service.method(MOCK_IFACE, in_signature='su', out_signature='')
def DropVpn(_self, path, reason):
    '''The link ends without being asked to: VPN state 7 and the object gone.'''
    emit_vpn_state(path, 7, reason)
    remove_active(path)
